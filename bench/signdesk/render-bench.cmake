# Frame time of the renderer (included from this folder's CMakeLists.txt).
find_package(GLUT REQUIRED)
find_package(X11 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
add_executable(signdesk_render_bench render-bench.cpp ${CMAKE_SOURCE_DIR}/signdesk/app/window_present.cpp)
target_link_libraries(signdesk_render_bench PRIVATE signdesk_render signdesk_virtual_display fontbake_lib GLUT::GLUT
  OpenGL::GL OpenGL::GLX X11::X11)
