/*
 * Sends the Config menu's choices to their dialogs and applies a changed language without a
 * restart.
 */
#include "app/menu_config.h"

#include "app/principal.h"
#include "config/config.h"
#include "config/dialogos.h"
#include "document/paneles.h"

void pnlM_Menus_Config(int /*menuBar*/, int menuItem, void*, int) {
    switch (menuItem) {
    case kItemConfigColors: vShowConfigColor(); break;
    case kItemConfigDirs: vShowConfigFile(); break;
    case kItemConfigLang:
        vShowConfigLanguage();
        // An unchanged language is skipped, so labels are not rewritten for nothing.
        if (configAct.dIdiomaSiguiente != configAct.dIdioma) vCambiarIdioma(configAct.dIdiomaSiguiente);
        break;
    default: break;
    }
}
