zm_core(app/data_folder.cpp)
zm_core(app/reaction.cpp)
zm_core(app/genetic_tree.cpp)
zm_core(app/structure/structure.cpp)
