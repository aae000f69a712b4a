// Table controls. Hidden tables also serve as registries.
#pragma once

#include <string>
#include <vector>

int uiTableRows(int panel, int control);
// Inserts `count` empty rows before row `row` (from 1; -1 appends). 0 / -1.
int uiTableInsertRows(int panel, int control, int row, int count = 1);
// Deletes `count` rows from `row` (-1 count: to the end). 0 / -1.
int uiTableDeleteRows(int panel, int control, int row, int count = 1);
int uiTableSetColumnLabel(int panel, int control, int column, const std::string& label);
// Cells (column, row) from 1. A cell holds one number or one text; reading a
// number as text formats it, reading a text as number parses its start.
int uiTableSetInt(int panel, int control, int column, int row, int value);
int uiTableSetDouble(int panel, int control, int column, int row, double value);
int uiTableSetText(int panel, int control, int column, int row, const std::string& text);
int uiTableGetInt(int panel, int control, int column, int row);
double uiTableGetDouble(int panel, int control, int column, int row);
std::string uiTableGetText(int panel, int control, int column, int row);
// Every cell of a column as uiTableGetInt reads it, rows 1.. in order (empty
// when there is no such table or column): a registry of thousands of rows is
// walked with one lookup of its table.
std::vector<int> vUiTableColumnInts(int panel, int control, int column);
