zm_core(app/data_folder.cpp)
zm_core(app/column_plan.cpp)
zm_core(app/search_norm.cpp)
zm_core(app/generate_selection.cpp)
