zm_core(app/data_folder.cpp)
zm_core(app/structure/structure.cpp)
zm_core(app/structure/structure_layout.cpp)
zm_core(app/structure/structure_painter.cpp)
