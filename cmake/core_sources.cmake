zm_core(app/data_folder.cpp)
