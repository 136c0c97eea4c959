zm_app(app/app_entry.cpp)
zm_app(app/zelmoran_app.cpp)
