zm_core(app/data_folder.cpp)
zm_core(app/gross_formula.cpp)
zm_core(app/structure/structure.cpp)
