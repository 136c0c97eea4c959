#pragma once
// The typefaces that ship with the application, registered with the toolkit
// from the application's resources: "Poppins" (500 to 800), the base family
// standing in for "Segoe UI", the icon font, and the faces of the printed
// pages and reaction pictures.

namespace zm {

// Registers the faces the screens are drawn in once (later calls do nothing)
// and maps "Segoe UI" onto the shipped base family when the system has none.
// Answers whether every file loaded.
bool registerScreenFonts();
// The same for every shipped face: the screens' and those of the printed
// pages and reaction pictures, with "Arial" mapped onto Liberation Sans,
// "Times New Roman" onto Liberation Serif, "Century Schoolbook" onto TeX
// Gyre Schola and "Calibri" onto Carlito when the system has no such font.
// Whatever draws in those families calls it first; the program registers
// them once its first frame is on the screen, as each registration makes the
// toolkit look its fallback fonts up again.
bool registerAppFonts();

}  // namespace zm
