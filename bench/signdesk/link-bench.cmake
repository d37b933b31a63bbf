# The frame rate and CPU use of the demo sign with the controller link
# polling cards in their fault modes (a driver printing figures).
add_executable(signdesk_link_bench ${CMAKE_CURRENT_LIST_DIR}/link-bench.cpp)
target_compile_definitions(signdesk_link_bench PRIVATE SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(signdesk_link_bench PRIVATE cardsim_testing signdesk_testing)
add_dependencies(signdesk_link_bench signdesk cardsim fontbake)
