// What the explorer's tree and list share.
#pragma once

#include <string>
#include <vector>

// The entries of a folder: its folders and its record files, each sorted by
// name, as full paths. False with the reason when the folder cannot be read.
bool bLeerCarpeta(const std::string& dir, std::vector<std::string>& carpetas,
                  std::vector<std::string>& registros, std::string& razon);

// A folder and a name in it.
std::string sUnirRuta(const std::string& dir, const std::string& name);

// A text of LangUi.ini or LangMensajes.ini in the running language.
std::string sTextoUi(const char* key);
std::string sTextoMensaje(const char* key);

// Lists the records of a folder (their rows at once, their headers a few at
// a time) and watches it; lists the channels of a record.
void vListarCarpeta(const std::string& dir);
void vListarCanales(const std::string& record);
// Empties the list and stops the listing.
void vVaciarLista();
// Column headers of the list.
void vCrearColumnasLista();
