#include "app/menu_config.h"

#include "config/dialogos.h"
#include "document/paneles.h"

void pnlM_Menus_Config(int /*menuBar*/, int menuItem, void*, int) {
    switch (menuItem) {
    case kItemConfigColors: vShowConfigColor(); break;
    case kItemConfigDirs: vShowConfigFile(); break;
    case kItemConfigLang: vShowConfigLanguage(); break;
    default: break;
    }
}
