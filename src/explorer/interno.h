// What the explorer's tree and list share.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The entries of a folder: its folders and its record files, each sorted by
// name, as full paths, and the name of every entry in upper case, so that a
// record's data file is looked for, without regard to case, in what was read.
struct Carpeta {
    std::vector<std::string> carpetas;
    std::vector<std::string> registros;
    std::unordered_set<std::string> nombres;
};
// False with the reason when the folder cannot be read.
bool bLeerCarpeta(const std::string& dir, Carpeta& carpeta, std::string& razon);
// A name as Carpeta::nombres holds it.
std::string sNombreMayusculas(const std::string& name);

// The record list being filled, a slice at a time.
struct Listado {
    std::string carpeta;                     // the folder the list shows
    std::vector<std::string> registros;      // its records, in list order
    std::unordered_set<std::string> nombres; // its entries' names, upper case
    size_t siguiente = 0;                    // the next one whose header is read
};

// What the explorer keeps between calls.
struct EstadoExplorador {
    Listado listado;
    std::unordered_map<std::string, std::string> razones;      // why a list item cannot be used, by key
    std::unordered_map<std::string, std::string> razonesArbol; // why a folder cannot be read, by node key
};
extern EstadoExplorador estadoExplorador;

// A folder and a name in it.
std::string sUnirRuta(const std::string& dir, const std::string& name);

// Lists the records of a folder (their rows at once, their headers a few at
// a time) and watches it; lists the channels of a record.
void vListarCarpeta(const std::string& dir);
void vListarCanales(const std::string& record);
// Empties the list and stops the listing.
void vVaciarLista();
// Column headers of the list.
void vCrearColumnasLista();
