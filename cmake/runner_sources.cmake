zm_runner(runner/win32_window.cpp)
zm_runner(runner/engine_window.cpp)
zm_runner(runner/command_line.cpp)
