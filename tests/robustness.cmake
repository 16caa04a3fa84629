# Tests that try to break the game: random play on the real window, the
# record under kills and strange files, and the saved inputs of the record-file
# fuzzer. Their long runs are set by environment variables (see docs/robustness.md).
dekamira_add_test(test_monkey LIBS dekamira_test_support)

# Other games in processes of their own: one saving in a loop until it is
# killed, one holding the record for a while, and one whole game (the window
# with fakes) that can run as another user.
add_executable(record_killer record_killer.cpp)
target_link_libraries(record_killer PRIVATE dekamira_records)
add_executable(record_holder record_holder.cpp)
target_link_libraries(record_holder PRIVATE dekamira_records)
add_executable(record_game record_game.cpp)
target_link_libraries(record_game PRIVATE dekamira_test_support)
dekamira_add_test(test_record_faults LIBS dekamira_test_support)
# Full and read-only disks are small file systems that the test mounts, and
# an ordinary user is played with setpriv: both need root, or are skipped.
dekamira_add_test(test_record_disks LIBS dekamira_test_support)
set_tests_properties(test_record_disks PROPERTIES SKIP_RETURN_CODE 77)
foreach(test test_records test_record_faults test_record_disks)
    add_dependencies(${test} record_killer record_holder record_game)
    target_compile_definitions(${test} PRIVATE
        DEKAMIRA_RECORD_KILLER="$<TARGET_FILE:record_killer>"
        DEKAMIRA_RECORD_HOLDER="$<TARGET_FILE:record_holder>"
        DEKAMIRA_RECORD_GAME="$<TARGET_FILE:record_game>")
endforeach()

# The fuzzer's corpus and the crashes it found, replayed by a plain driver.
add_executable(record_file_replay fuzz/replay.cpp fuzz/record_file_fuzzer.cpp)
target_link_libraries(record_file_replay PRIVATE dekamira_records)
add_test(NAME record_file_regressions
    COMMAND record_file_replay ${CMAKE_CURRENT_LIST_DIR}/fuzz/corpus
            ${CMAKE_CURRENT_LIST_DIR}/fuzz/regressions)
set_tests_properties(record_file_regressions PROPERTIES TIMEOUT 300)

# The libFuzzer target itself needs clang: cmake --preset fuzz.
option(DEKAMIRA_FUZZ "Build the libFuzzer target record_file_fuzzer (clang only)" OFF)
if(DEKAMIRA_FUZZ)
    add_executable(record_file_fuzzer fuzz/record_file_fuzzer.cpp)
    target_link_libraries(record_file_fuzzer PRIVATE dekamira_records)
    target_link_options(record_file_fuzzer PRIVATE -fsanitize=fuzzer)
endif()
