/*
 * Ties the modules of the program together at start-up. Four constant tables pair a name, a notice
 * or a request with the function that answers it, and one function walks them in turn and hands
 * each row to the engine or to the notice system. dLoadMainPanels runs that function before it
 * loads the first panel, so the names are known by the time a resource refers to them. The tables
 * keep no state of their own, but the order of the notice rows is part of the program's behaviour.
 */
#include "app/arranque.h"

#include "analisis/eventos.h"
#include "analisis/informacion.h"
#include "analisis/medicion.h"
#include "analisis/ventana_armonicos.h"
#include "analisis/ventana_impedancia.h"
#include "app/abrir.h"
#include "app/menu_config.h"
#include "app/principal.h"
#include "config/dialogos.h"
#include "document/avisos.h"
#include "explorer/explorador.h"
#include "graph/alineacion.h"
#include "graph/cursores.h"
#include "graph/tiempo.h"
#include "graph/zoom.h"
#include "phasors_ventana/ventana_fasores.h"
#include "print/impresion.h"
#include "tree/calculado.h"
#include "tree/canal_dialogos.h"
#include "tree/datos.h"
#include "tree/deshacer.h"
#include "tree/filtro_datos.h"
#include "tree/menu_datos.h"
#include "tree/seleccion.h"
#include "ui/help_viewer.h"
#include "ui/ui.h"
#include "workspace/alinear.h"
#include "workspace/barras.h"
#include "workspace/iconos.h"
#include "workspace/info_canal.h"
#include "workspace/oscilos.h"
#include "workspace/salvar.h"
#include "workspace/ventana.h"

namespace {

// Panel and control callbacks, by the names the panel resources give.
const struct {
    // The text must match the name in the panel resource letter for letter, as it is the only link
    // between the two. The names are string literals, so the pointers stay valid until the program
    // ends.
    const char* nombre;
    // The functions share one signature: panel, control, event, a data pointer and two event
    // values, with an int result. A function that handles a single event, such as
    // pnlMain_InitTimerEvent, has to test for it and return 0 for the others.
    UiCallback funcion;
} kCallbacks[] = {
    // Main window (Paneles.uir).
    {"pnlMain_pnlMain", pnlMain_pnlMain},
    {"pnlMain_InitTimerEvent", pnlMain_InitTimerEvent},
    {"pnlMain_CursorTimerEvents", pnlMain_CursorTimerEvents},
    {"pnlTreeView_pnlTreeView", pnlTreeView_pnlTreeView},
    {"pnlAbout_ctrl", pnlAbout_ctrl},
    {"TreeDatosCB", TreeDatosCB},
    // Oscillogram area, windows, bars and scroll panels.
    {"pnlM_Oscilos_pnlM_Oscilos", pnlM_Oscilos_pnlM_Oscilos},
    {"pnlOscilos_pnlOscilos", pnlOscilos_pnlOscilos},
    {"pnlOscilo_close", pnlOscilo_close},
    {"pnlInfoOscilo_button", pnlInfoOscilo_button},
    {"pnlMaxMin_icoMaxMin", pnlMaxMin_icoMaxMin},
    {"pnlScroll_scrollBar", pnlScroll_scrollBar},
    // Graph panels.
    {"pnlGrafico_ctrlGraph", pnlGrafico_ctrlGraph},
    {"pnlGrafico_pnlGrafico", pnlGrafico_pnlGrafico},
    {"pnlGrafico_ValorY", pnlGrafico_ValorY},
    // Tool panel.
    {"pnlPanel_icoZoomTool", pnlPanel_icoZoomTool},
    {"pnlPanel_icoZoomString", pnlPanel_icoZoomString},
    {"pnlPanel_icoZoomOnOff", pnlPanel_icoZoomOnOff},
    {"pnlM_Menus_icoMarbel", pnlM_Menus_icoMarbel},
    {"pnlIconos_icoSuperponer", pnlIconos_icoSuperponer},
    {"pnlIconos_icoSincronize", pnlIconos_icoSincronize},
    {"pnlIconos_icoCoordX", pnlIconos_icoCoordX},
    {"pnlM_Menus_icoUnits", pnlM_Menus_icoUnits},
    {"pnlM_Menus_icoPrimary", pnlM_Menus_icoPrimary},
    // Phasor window.
    {"pnlFasores_ctrlList", pnlFasores_ctrlList},
    {"pnlFasores_ctrlCopiar", pnlFasores_ctrlCopiar},
    {"pnlFasores_pnlFasores", pnlFasores_pnlFasores},
    // Measurement table.
    {"pnlMedidas_ctrl", pnlMedidas_ctrl},
    {"pnlMedidas_pnlMedidas", pnlMedidas_pnlMedidas},
    // Impedance plane and harmonic bars.
    {"pnlImpedancia_ctrl", pnlImpedancia_ctrl},
    {"pnlImpedancia_pnlImpedancia", pnlImpedancia_pnlImpedancia},
    {"pnlArmonicos_ctrl", pnlArmonicos_ctrl},
    {"pnlArmonicos_pnlArmonicos", pnlArmonicos_pnlArmonicos},
    // Event list.
    {"pnlEventos_ctrl", pnlEventos_ctrl},
    {"pnlEventos_pnlEventos", pnlEventos_pnlEventos},
    {"pnlDatosRegistro_pnlDatosRegistro", pnlDatosRegistro_pnlDatosRegistro},
    // Save dialog.
    {"pnlSave_tipo", pnlSave_tipo},
    {"pnlSave_version", pnlSave_version},
    {"pnlSave_button", pnlSave_button},
    // Page settings of the report (Impresion.uir).
    {"pnlConfigPrint_button", pnlConfigPrint_button},
    // Channel property dialogs of the data tree.
    {"pnlInfo_button", pnlInfo_button},
    {"pnlChColor_button", pnlChColor_button},
    {"pnlEscala_button", pnlEscala_button},
    {"pnlChName_button", pnlChName_button},
    {"pnlCalculado_ctrl", pnlCalculado_ctrl},
    {"pnlAlinear_ctrl", pnlAlinear_ctrl},
    // Configuration dialogs and the file explorer.
    {"pnlConfigColor_button", pnlConfigColor_button},
    {"pnlConfigColor_list", pnlConfigColor_list},
    {"pnlConfigFile_button", pnlConfigFile_button},
    {"pnlConfigLang_button", pnlConfigLang_button},
    {"pnlTreeView_arbol", pnlTreeView_arbol},
    {"pnlTreeView_lista", pnlTreeView_lista},
    {"pnlTreeView_listado", pnlTreeView_listado},
    {"pnlTreeView_lbRefresh", pnlTreeView_lbRefresh},
};

// Menu callbacks of the main menu bar.
const struct {
    // The name can also be used from code: vAvisoMenuVentana passes "pnlM_Menus_Window" to
    // uiNewMenuItem for the items it adds, so renaming that row means changing the text there as
    // well.
    const char* nombre;
    // Menu callbacks take the menu bar, the item, a data pointer and a panel, and return nothing.
    // That differs from the panel callbacks, hence a table and a registering call of their own.
    UiMenuCallback funcion;
} kMenuCallbacks[] = {
    {"pnlM_Menus_File", pnlM_Menus_File},
    {"pnlM_Menus_View", pnlM_Menus_View},
    {"pnlM_Menus_Window", pnlM_Menus_Window},
    {"pnlM_Menus_Help", pnlM_Menus_Help},
    {"pnlM_Menus_Zoom", pnlM_Menus_Zoom},
    {"pnlM_Menus_Tools", pnlM_Menus_Tools},
    // Selection and clipboard, and the data tree's right-click menu.
    {"pnlM_Menus_Edit", pnlM_Menus_Edit},
    {"pnlRMenu_menu", pnlRMenu_menu},
    // Records opened lately (File menu).
    {"pnlM_Menus_Recientes", pnlM_Menus_Recientes},
    {"pnlM_Menus_Config", pnlM_Menus_Config},
};

// Who follows which notice, in the order they are told.
const struct {
    // A notice has one row for each subscriber. kAvisoOsciloCerrado has eight: the tree is told
    // first, then the selection, undo, the filter, the events, the alignment, the File menu and
    // last the Window menu. Sorting or grouping the rows can change such an order. The order also
    // differs by notice: the selection comes before the tree for kAvisoCanalCambiado, but after it
    // for kAvisoCanalBorrado.
    TipoAviso tipo;
    // The subscriber gets the notice type as its first argument, so one function can stand in
    // several rows. vAvisoMenuVentana, for example, switches on three types and ignores the rest,
    // so a new row for it has no effect until the function has a case for that type.
    Suscriptor suscriptor;
} kSuscripciones[] = {
    {kAvisoOsciloCreado, vAvisoTreeDatos},
    {kAvisoOsciloRenombrado, vAvisoTreeDatos},
    {kAvisoOsciloCerrado, vAvisoTreeDatos},
    {kAvisoOsciloCerrado, vAvisoSeleccion},
    {kAvisoOsciloCerrado, vAvisoDeshacer},
    {kAvisoGraficoCreado, vAvisoTreeDatos},
    {kAvisoGraficoRenombrado, vAvisoTreeDatos},
    {kAvisoGraficoBorrado, vAvisoTreeDatos},
    {kAvisoGraficoBorrado, vAvisoSeleccion},
    {kAvisoGraficoBorrado, vAvisoSalvar},
    {kAvisoGraficoMovido, vAvisoTreeDatos},
    {kAvisoCanalAnadido, vAvisoTreeDatos},
    // The filter sees the nodes once the tree has made them.
    {kAvisoOsciloCreado, vAvisoFiltroDatos},
    {kAvisoGraficoCreado, vAvisoFiltroDatos},
    {kAvisoCanalAnadido, vAvisoFiltroDatos},
    {kAvisoCanalBorrado, vAvisoFiltroDatos},
    {kAvisoGraficoBorrado, vAvisoFiltroDatos},
    {kAvisoOsciloCerrado, vAvisoFiltroDatos},
    // The selection goes before the channel's nodes change their keys.
    {kAvisoCanalCambiado, vAvisoSeleccion},
    {kAvisoCanalCambiado, vAvisoTreeDatos},
    {kAvisoCanalCambiado, vAvisoDeshacer},
    {kAvisoCanalBorrado, vAvisoTreeDatos},
    {kAvisoCanalBorrado, vAvisoSeleccion},
    {kAvisoCanalBorrado, vAvisoSalvar},
    {kAvisoCursorMovido, vAvisoTreeDatos},
    {kAvisoCursoresColocados, vAvisoFasores},
    // The windows aligned with the one moved follow it first.
    {kAvisoCursorCambiado, vAvisoAlineacion},
    {kAvisoCursorCambiado, vAvisoMedidas},
    {kAvisoCursorCambiado, vAvisoImpedancia},
    {kAvisoCursorCambiado, vAvisoArmonicos},
    {kAvisoOsciloCerrado, vAvisoEventos},
    {kAvisoOsciloCerrado, vAvisoAlineacion},
    {kAvisoGraficoBorrado, vAvisoEventos},
    {kAvisoCanalBorrado, vAvisoEventos},
    {kAvisoColorCanal, vAvisoFasores},
    {kAvisoZoomCambiado, vAvisoBarraScroll},
    {kAvisoDisposicionCambiada, vAvisoPrincipal},
    {kAvisoIdiomaCambiado, vAvisoIdiomaPrincipal},
    {kAvisoIdiomaCambiado, vAvisoIdiomaTiempo},
    {kAvisoIdiomaCambiado, vAvisoFiltroDatos},
    {kAvisoIdiomaCambiado, vAvisoDeshacer},
    {kAvisoOsciloCreado, vAvisoMenuArchivo},
    {kAvisoOsciloCerrado, vAvisoMenuArchivo},
    {kAvisoOsciloCreado, vAvisoMenuVentana},
    {kAvisoOsciloRenombrado, vAvisoMenuVentana},
    {kAvisoOsciloCerrado, vAvisoMenuVentana},
    {kAvisoSoltarExplorador, vAvisoExplorador},
    {kAvisoGraficoElegido, vAvisoVentana},
    {kAvisoPrimerCanal, vAvisoOscilos},
    {kAvisoVerExplorador, vAvisoVista},
    {kAvisoVerDatos, vAvisoVista},
};

// Which module answers which request.
const struct {
    // Unlike a notice, which may have many subscribers, each request type stands in a single row
    // here.
    TipoPeticion tipo;
    // Binding the servers here keeps the choice of the answering module in one place; a module
    // that makes a request needs only its type.
    Servidor servidor;
} kServicios[] = {
    {kPeticionGrafico, dServirGrafico},
    {kPeticionBorrarGrafico, dServirBorrarGrafico},
    {kPeticionRegistroRetenido, dServirRegistroRetenido},
    {kPeticionAlinear, dServirAlinear},
};

} // namespace

// Takes no arguments and reports no failure. It needs nothing but the constant tables above, so it
// can run before there is any panel.
void vRegistrarArranque() {
    for (const auto& c : kCallbacks) uiRegisterCallback(c.nombre, c.funcion);
    for (const auto& c : kMenuCallbacks) uiRegisterMenuCallback(c.nombre, c.funcion);
    // The rows are passed on from top to bottom, which is what turns the order of the table into
    // the order in which subscribers are told.
    for (const auto& s : kSuscripciones) vSuscribir(s.tipo, s.suscriptor);
    for (const auto& s : kServicios) vOfrecer(s.tipo, s.servidor);
    // The help key ends in the same function as the contents item of the Help menu, so the guide
    // is chosen by language in one place.
    uiSetHelpKey(vAbrirGuia);
}
