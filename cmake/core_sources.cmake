zm_core(app/data_folder.cpp)
zm_core(app/structure/structure.cpp)
zm_core(app/structure/structure_builder.cpp)
zm_core(app/structure/structure_queries.cpp)
