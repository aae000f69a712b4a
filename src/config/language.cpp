#include "config/language.h"

#include "config/config.h"
#include "config/ini/ini.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

// A language file as last parsed, and the text it was parsed from.
struct Idioma {
    bool leido = false;
    std::string texto;
    IniFile ini;
};

// The language file `path`, or null when it cannot be read. The file is read
// whole on every lookup, so an edited file shows at the next text asked for;
// only a text that has not changed is not parsed again (a cursor move asks
// for the same texts many times).
const IniFile* pIdioma(const std::string& path) {
    static std::map<std::string, Idioma> idiomas;
    std::string texto;
    if (dIniReadText(texto, path) != 0) return nullptr;
    Idioma& i = idiomas[path];
    if (!i.leido || texto != i.texto) {
        i.ini = IniFile{};
        vIniParse(i.ini, texto);
        i.texto = std::move(texto);
        i.leido = true;
    }
    return &i.ini;
}

// The text of `key` in `language`, or the key itself when the file, the
// section or the item is missing. Cut to the buffer size of a text.
std::string sBuscarTexto(const char* file, const std::string& key, int language) {
    std::string text;
    const IniFile* ini = file ? pIdioma(sRutaPrograma(file)) : nullptr;
    if (!ini || dIniGetString(*ini, key, std::to_string(language), text) != 0) text = key;
    // An escaped NUL ends the text, as it would in any C string.
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    vIniCutUtf8(text, kLangTextLen - 1);
    return text;
}

// Conversion found at fmt[i] == '%': its length, whether its letter is
// `wanted`, and the pieces snprintf needs, with width and precision bounded
// so that a translation cannot ask for huge output.
struct Conversion {
    std::size_t length = 0;
    char letter = 0;
    std::string flags;
    int width = -1, precision = -1;
};

Conversion LeerConversion(const std::string& fmt, std::size_t i) {
    Conversion c;
    std::size_t j = i + 1;
    while (j < fmt.size() && fmt[j] != '\0' && std::strchr("-+ #0", fmt[j])) c.flags += fmt[j++];
    auto number = [&](int& out) {
        if (j >= fmt.size() || fmt[j] < '0' || fmt[j] > '9') return;
        out = 0;
        while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') {
            if (out < 1000) out = out * 10 + (fmt[j] - '0');
            ++j;
        }
        if (out > 64) out = 64;
    };
    number(c.width);
    if (j < fmt.size() && fmt[j] == '.') {
        ++j;
        c.precision = 0;
        number(c.precision);
    }
    if (j < fmt.size() && (fmt[j] == 'l' || fmt[j] == 'L')) ++j;
    if (j < fmt.size()) {
        c.letter = fmt[j];
        c.length = j + 1 - i;
    }
    return c;
}

std::string sSpec(const Conversion& c, char letter) {
    std::string def = "%" + c.flags;
    if (c.width >= 0) def += std::to_string(c.width);
    if (c.precision >= 0) def += "." + std::to_string(c.precision);
    def += letter;
    return def;
}

// Walks the format; `fill` is asked to put a value for a conversion and
// answers false when the conversion is not one it fills.
template <typename Fill>
void vRellenar(const std::string& fmt, std::string& out, Fill fill) {
    out.clear();
    for (std::size_t i = 0; i < fmt.size();) {
        if (fmt[i] != '%') {
            out += fmt[i++];
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        Conversion c = LeerConversion(fmt, i);
        if (c.length > 0 && fill(c, out)) {
            i += c.length;
        } else {
            out += fmt[i++]; // copied as it stands
        }
    }
}

} // namespace

void vGetLanguageString(const char* file, const char* key, int language, char* out) {
    if (!out) return;
    std::string text = sBuscarTexto(file, key ? key : "", language);
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void vGetLanguageString(const char* file, const std::string& key, int language, std::string& out) {
    out = sBuscarTexto(file, key, language);
}

void vSetPanelLabels(int panel, int language) {
    // An empty title or label has no section: it stays empty without reading
    // the file.
    auto traducir = [language](const std::string& key) {
        std::string text;
        if (!key.empty()) vGetLanguageString(kLangUi, key, language, text);
        return text;
    };
    uiSetPanelTitle(panel, traducir(uiGetPanelTitle(panel)));
    for (int c = uiFirstCtrl(panel); c != 0; c = uiNextCtrl(panel, c)) {
        switch (uiCtrlKind(panel, c)) {
        case UI_CTRL_DECORATION: break; // boxes and frames carry no text
        case UI_CTRL_TEXTMSG: uiSetCtrlText(panel, c, traducir(uiGetCtrlText(panel, c))); break;
        default: uiSetCtrlLabel(panel, c, traducir(uiGetCtrlLabel(panel, c)));
        }
    }
}

Retraduccion tRetraduccion(int anterior, int nuevo) {
    Retraduccion r;
    const IniFile* ini = pIdioma(sRutaPrograma(kLangUi));
    if (!ini || anterior == nuevo) return r;
    for (const IniSection& s : ini->sections) {
        const std::string antes = sBuscarTexto(kLangUi, s.name, anterior);
        // The first key of a text wins; a text that is its own key has none.
        if (!antes.empty() && antes != s.name) r.emplace(antes, sBuscarTexto(kLangUi, s.name, nuevo));
    }
    return r;
}

namespace {

template <typename Poner>
void vRetraducir(const Retraduccion& r, const std::string& texto, Poner poner) {
    if (const auto it = r.find(texto); it != r.end()) poner(it->second);
}

} // namespace

void vRetraducirPanel(int panel, const Retraduccion& r) {
    vRetraducir(r, uiGetPanelTitle(panel), [panel](const std::string& t) { uiSetPanelTitle(panel, t); });
    for (int c = uiFirstCtrl(panel); c != 0; c = uiNextCtrl(panel, c)) {
        switch (uiCtrlKind(panel, c)) {
        case UI_CTRL_DECORATION: break;
        case UI_CTRL_TEXTMSG:
            vRetraducir(r, uiGetCtrlText(panel, c),
                        [panel, c](const std::string& t) { uiSetCtrlText(panel, c, t); });
            break;
        default:
            vRetraducir(r, uiGetCtrlLabel(panel, c),
                        [panel, c](const std::string& t) { uiSetCtrlLabel(panel, c, t); });
        }
        const int items = uiCtrlKind(panel, c) == UI_CTRL_TREE ? 0 : uiListCount(panel, c);
        for (int i = 0; i < items; ++i)
            vRetraducir(r, uiListLabel(panel, c, i), [panel, c, i](const std::string& t) {
                uiListReplace(panel, c, i, t, uiListValue(panel, c, i));
            });
    }
}

void vRetraducirMenu(int menuBar, const Retraduccion& r) {
    const auto retraducir = [menuBar, &r](int id) {
        vRetraducir(r, uiGetMenuName(menuBar, id),
                    [menuBar, id](const std::string& t) { uiSetMenuName(menuBar, id, t); });
    };
    for (int menu = uiFirstMenu(menuBar); menu != 0; menu = uiNextMenu(menuBar, menu)) {
        retraducir(menu);
        for (int item = uiFirstMenuItem(menuBar, menu); item != 0; item = uiNextMenuItem(menuBar, item)) {
            if (uiIsMenuSeparator(menuBar, item)) continue;
            retraducir(item);
            const int sub = uiMenuItemSubmenu(menuBar, item);
            for (int s = sub ? uiFirstMenuItem(menuBar, sub) : 0; s != 0; s = uiNextMenuItem(menuBar, s))
                retraducir(s);
        }
    }
}

void vInitiateMenu(int menuBar) {
    const int language = configAct.dIdioma;
    auto traducir = [menuBar, language](int id) {
        std::string key = uiGetMenuName(menuBar, id), text;
        if (key.empty()) return;
        vGetLanguageString(kLangUi, key, language, text);
        uiSetMenuName(menuBar, id, text);
    };
    for (int menu = uiFirstMenu(menuBar); menu != 0; menu = uiNextMenu(menuBar, menu)) {
        traducir(menu);
        for (int item = uiFirstMenuItem(menuBar, menu); item != 0; item = uiNextMenuItem(menuBar, item)) {
            if (uiIsMenuSeparator(menuBar, item)) continue;
            traducir(item);
            int sub = uiMenuItemSubmenu(menuBar, item);
            if (sub == 0) continue;
            for (int subItem = uiFirstMenuItem(menuBar, sub); subItem != 0;
                 subItem = uiNextMenuItem(menuBar, subItem))
                traducir(subItem);
        }
    }
}

void vEliminarBlancos(char* text) {
    if (!text) return;
    std::size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

void vEliminarBlancos(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

void vFormatearTexto(const std::string& formato, const std::vector<double>& valores, std::string& out) {
    std::size_t next = 0;
    vRellenar(formato, out, [&](const Conversion& c, std::string& o) {
        if (c.letter == '\0' || !std::strchr("feEgG", c.letter) || next >= valores.size()) return false;
        char buf[512];
        std::snprintf(buf, sizeof buf, sSpec(c, c.letter).c_str(), valores[next++]);
        o += buf;
        return true;
    });
}

void vFormatearTexto(const std::string& formato, const std::vector<std::string>& valores, std::string& out) {
    std::size_t next = 0;
    vRellenar(formato, out, [&](const Conversion& c, std::string& o) {
        if (c.letter != 's' || next >= valores.size()) return false;
        std::string v = valores[next++];
        if (c.precision >= 0 && v.size() > std::size_t(c.precision)) v.resize(std::size_t(c.precision));
        std::size_t pad = c.width > 0 && v.size() < std::size_t(c.width) ? c.width - v.size() : 0;
        if (c.flags.find('-') != std::string::npos)
            o += v + std::string(pad, ' ');
        else
            o += std::string(pad, ' ') + v;
        return true;
    });
}
