zm_core(app/data_folder.cpp)
zm_core(app/column_plan.cpp)
zm_core(app/auto_formatter.cpp)
