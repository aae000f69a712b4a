// The Config menu: the colours, directories and language dialogs.
#pragma once

void pnlM_Menus_Config(int menuBar, int menuItem, void* data, int panel);
