// Panel resource files (*.uir): the layouts of panels and menu bars.
//
// A resource file is UTF-8 text read line by line. Blank lines and lines
// whose first non-blank character is "#" are ignored. A line is a keyword
// followed by arguments separated by blanks; an argument with blanks is
// written in double quotes, where \" and \\ stand for a quote and a
// backslash. Numbers are decimal, or hexadecimal with 0x (colours 0xRRGGBB).
// Keywords are lower case; "on"/"off" are the two flag values.
//
// Panels
//   panel NAME NUMBER          starts a panel; NAME is the constant the code
//                              uses (pnlMain), NUMBER the number it loads by
//     title "KEY"              title (a language key, relabelled at load)
//     pos TOP LEFT             client-area position in its parent (default 0 0)
//     size HEIGHT WIDTH        client-area size (default 200 300)
//     titlebar on|off          title bar shown (default on)
//     titlecolor 0xRRGGBB      title-bar colour
//     color 0xRRGGBB           background colour
//     resizable on|off         the user may resize it (default on)
//     callback NAME            panel callback (bound by name at start-up)
//     menubar NUMBER           menu bar NUMBER of this file shown on the panel
//     control ... end          its controls, in panel order
//   end
//
// Controls (inside a panel)
//   control NAME ID KIND       NAME a constant (ctrlGraph), ID the integer the
//                              code uses, KIND one of: numeric string textbox
//                              textmsg command toggle checkbox ring listbox
//                              combo table graph canvas picture timer tree
//                              scrollbar tab decoration
//     label "KEY"              caption (a language key)
//     pos TOP LEFT             position in the panel (default 0 0)
//     size HEIGHT WIDTH        size (default by kind)
//     callback NAME            control callback
//     hidden                   not visible
//     dimmed                   greyed, takes no input
//     color 0xRRGGBB           text colour
//     backcolor 0xRRGGBB       background colour (0x1000000 transparent)
//     font "FAMILY" POINTS [bold]
//     mouseevents MS           mouse moves and left releases, at most every MS ms
//   kind-specific lines:
//     numeric:   type int|double, value V, precision N, increment D,
//                range MIN MAX, indicator (read only)
//     string, textbox, textmsg, combo:  text "TEXT" (textmsg: the shown text,
//                a language key)
//     ring, listbox, combo:  item "LABEL" VALUE (repeated, in order),
//                value V (the current item's value)
//     toggle, checkbox:  value 0|1
//     command, picture:  image "PATH" (relative to the program folder)
//     table:     column "KEY" [WIDTH] (repeated), rows N
//     graph:     xrange auto | xrange MIN MAX, yrange auto | yrange MIN MAX,
//                plotcolor 0xRRGGBB (plotting-area background),
//                axislabels on|off
//     timer:     interval MS, enabled on|off
//     tree:      image INDEX "PATH" (repeated: its image list),
//                column "KEY" (repeated: list-view columns), multiselect
//     scrollbar: range MIN MAX, page SIZE, value V
//     tab:       page "KEY" PANELNAME (repeated; PANELNAME is a panel of the
//                same file, loaded as the page's child panel)
//   end
//
// Menu bars
//   menubar NAME NUMBER
//     menu NAME ID "KEY" [callback NAME]     a menu; its items follow
//       item NAME ID "KEY" [callback NAME] [checked] [dimmed]
//       separator ID
//       submenu NAME ID "KEY" [callback NAME]  an item opening a submenu
//         item ...                            its items
//       end
//     end
//   end
// Menu and item ids are unique within a menu bar. An item without its own
// callback uses its menu's.
//
// Anything not understood makes the whole file fail to load, with the line
// number kept for the caller's message: a half-read layout is worse than none.
#include "resource.h"
