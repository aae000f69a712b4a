// Texts by key: every user-visible text is looked up, when it is needed, in
// one of the three language files beside the program, in a language number.
//
// A language file has one section per key and in it one item per language,
// named by the language number ("0" Spanish, "1" English, "2" Portuguese,
// "3" French by default) and holding the text. The files are UTF-8.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// The three language files, relative to the program's directory.
inline constexpr const char* kLangUi = ".\\Config\\LangUi.ini";
inline constexpr const char* kLangMensajes = ".\\Config\\LangMensajes.ini";
inline constexpr const char* kLangTooltip = ".\\Config\\LangTooltip.ini";

// Size of every buffer that receives a looked-up text (and of a key).
inline constexpr std::size_t kLangTextLen = 300;

// Puts the text of `key` in `language` from `file` into `out` (a buffer of
// at least kLangTextLen bytes), cut to kLangTextLen - 1 bytes. Where the
// file cannot be read or holds no such section or item, `out` gets the key
// itself; an item with an empty value gives the empty text. The file is read
// again on every call.
void vGetLanguageString(const char* file, const char* key, int language, char* out);
// The same into a string (the same cut applies).
void vGetLanguageString(const char* file, const std::string& key, int language, std::string& out);

// Relabels a loaded panel in `language` from LangUi.ini: its title, and by
// control style the displayed text of a text message, nothing of a
// decoration, the label of any other control. Each is taken as a key.
void vSetPanelLabels(int panel, int language);

// Relabels a menu bar in the language of the running program: each menu's
// name, each item's name (separators skipped) and the names of the items of
// a submenu, each taken as a key in LangUi.ini.
void vInitiateMenu(int menuBar);

// The texts of LangUi.ini in one language, each with its text in another:
// what a panel or menu shows in the first takes the second on a change of
// language (their keys are gone once a panel is labelled).
using Retraduccion = std::map<std::string, std::string>;
Retraduccion tRetraduccion(int anterior, int nuevo);
// Relabels a panel (title, labels, messages, list items) or a menu bar from
// one language to the other: a text of LangUi.ini takes its translation;
// every other text (names of records, channels and windows) stays.
void vRetraducirPanel(int panel, const Retraduccion& r);
void vRetraducirMenu(int menuBar, const Retraduccion& r);

// Removes trailing spaces (code 32 only, not tabs) in place.
void vEliminarBlancos(char* text);
void vEliminarBlancos(std::string& text);

// Fills a looked-up text that serves as a format. Only the placeholders of
// the expected kind are filled, in order: with doubles, the conversions
// %f %e %g (flags, width, precision and "l" allowed); with strings, %s.
// "%%" gives "%". Any other "%" sequence, and a placeholder beyond the
// given values, is copied as it stands, so a translation can never read
// values that were not passed.
void vFormatearTexto(const std::string& formato, const std::vector<double>& valores, std::string& out);
void vFormatearTexto(const std::string& formato, const std::vector<std::string>& valores, std::string& out);
