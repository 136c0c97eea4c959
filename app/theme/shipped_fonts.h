#pragma once
// The typefaces that ship with the application, registered with the toolkit
// from the application's resources: "Poppins" (500 to 800), the base family
// standing in for "Segoe UI", the icon font, and the faces of the printed
// pages and reaction pictures.

namespace zm {

// Registers the faces the screens are drawn in once (later calls do nothing)
// and maps each family the program names onto its shipped stand-in when the
// system has none: "Segoe UI" onto the base family, and for the printed
// pages "Arial" onto Liberation Sans, "Times New Roman" onto Liberation
// Serif, "Century Schoolbook" onto TeX Gyre Schola and "Calibri" onto
// Carlito. Call it before any thread sets text. Answers whether every file
// loaded.
bool registerScreenFonts();
// The same, and the faces of the printed pages and reaction pictures, on any
// thread. Whatever draws in those families calls it first; the program
// registers them once its first frame is on the screen, as each
// registration makes the toolkit look its fallback fonts up again.
bool registerAppFonts();

}  // namespace zm
