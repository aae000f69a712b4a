// Images of what the screen shows: the current oscillogram window or its
// active graph, to a PNG or SVG file or to the clipboard.
#pragma once

#include <string>

// What an image is taken of.
enum class ParteImagen { kVentana, kGrafico };

// The panel an image of `parte` is taken of: the current window, or the
// active graph of the current window; -1 when there is none.
int dPanelImagen(ParteImagen parte);

// Writes the image of `parte` to `path` (PNG, or SVG or BMP by extension,
// in any letter case). 0, or -1
// when there is nothing to take or the file cannot be written.
int dGuardarImagen(ParteImagen parte, const std::string& path);

// Asks for an image file to write (".png" added when the name has no
// extension); false when the user cancels.
bool bPedirRutaImagen(std::string& path);

// Tells the user that no image could be written to `path`.
void vErrorImagen(const std::string& path);

// Asks for a file and writes the image there; a message when there is nothing
// to take or the file cannot be written.
void vExportarImagen(ParteImagen parte);

// Puts the image of `parte` on the clipboard (a message when there is nothing
// to take).
void vCopiarImagen(ParteImagen parte);
