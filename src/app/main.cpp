// oscview: the viewer of disturbance records.
#include <cstdio>

#include "app/inicio.h"

// Exits with 0 after a normal run, the help or the version, 1 when the run fails and 2 when the
// command line is not understood.
int main(int argc, char** argv) {
    const OpcionesInicio opciones = tOpcionesInicio(argc, argv);
    // Tested first, so a wrong option wins over the others: "--help --foo" prints the error and
    // exits with 2.
    if (!opciones.error.empty()) {
        std::fprintf(stderr, "oscview: %s\n", opciones.error.c_str());
        return 2;
    }
    // Help and version are answered before the engine starts, so they need no display. With both
    // given, only the help is printed.
    if (opciones.help) {
        std::printf(
            "Usage: oscview [--snapshot FILE.png | --first-paint FILE.png | --print-pdf FILE.pdf] [--]\n"
            "               [RECORD[|RECORD...] ...]\n"
            "\n"
            "Opens disturbance records (COMTRADE .cfg/.cff, Qor .osc), each in a\n"
            "window of its own. Several records may be given as one argument\n"
            "separated by '|'; a name with blanks may also be given unquoted.\n"
            "\n"
            "  --snapshot FILE.png  open the records, write an image of the main\n"
            "                       window to FILE.png and exit\n"
            "  --first-paint FILE.png  the same, with the window as first painted\n"
            "                       (without waiting for the start-up layout)\n"
            "  --print-pdf FILE.pdf open the records, write the printed report of\n"
            "                       the first one to FILE.pdf and exit (no display\n"
            "                       needed; the page settings are the configured ones)\n"
            "  --help               show this text\n"
            "  --version            show the version\n"
            "  --                   take every later argument as a record name\n"
            "\n"
            "Settings: $XDG_CONFIG_HOME/oscview/Config.ini (~/.config/oscview/).\n");
        return 0;
    }
    if (opciones.version) {
        std::printf("oscview %s\n", sVersionPrograma());
        return 0;
    }
    // The run reports failure as a negative number, which the system would cut to eight bits (-1
    // would show as 255), so it becomes 1.
    return dEjecutarAplicacion(argc, argv, opciones) == 0 ? 0 : 1;
}
