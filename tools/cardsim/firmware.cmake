# The firmware side of the simulator, included by this folder's CMakeLists.txt.
find_package(ZLIB REQUIRED)
target_sources(cardsim_core PRIVATE
  src/firmware_frame.cpp
  src/flash_store.cpp
  src/firmware_card.cpp
  src/firmware_options.cpp
  src/firmware_side.cpp
  src/firmware_endpoint.cpp)
target_link_libraries(cardsim_core PUBLIC ZLIB::ZLIB)

# Runs cardsim with its firmware side as a peer process in the tests of the
# flasher and of its tools.
add_library(cardsim_firmware_testing STATIC testing/firmware_sim_process.cpp)
target_link_libraries(cardsim_firmware_testing PUBLIC cardsim_testing)

sw_add_test(cardsim_firmware_tests
  SOURCES tests/firmware_frame_test.cpp tests/firmware_card_test.cpp
  LIBS cardsim_core)
sw_add_test(cardsim_firmware_process_tests
  SOURCES tests/firmware_side_process_test.cpp
  LIBS cardsim_firmware_testing)
sw_add_fuzzer(cardsim_firmware_fuzz
  SOURCES fuzz/firmware_fuzz.cpp
  LIBS cardsim_core
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/cardsim_firmware_fuzz
  MAX_LEN 8192)  # runs of download frames over a small flash
