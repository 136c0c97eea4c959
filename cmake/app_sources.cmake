zm_app(app/app_entry.cpp)
zm_app(app/zelmoran_app.cpp)
zm_app(app/structure/structure_view.cpp)
