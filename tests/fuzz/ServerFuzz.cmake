# Fuzz targets for brisavent-server's parsers of request input (the filter grammar and the insert
# and update bodies), each with a bounded run seeded from samples under tests/data/backend.
function(brisavent_server_fuzz name source seeds max_len)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${source})
  target_link_libraries(${name} PRIVATE brisavent_backend)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/corpus_${name})
  add_test(NAME ${name}_corpus_dir COMMAND ${CMAKE_COMMAND} -E make_directory ${corpus})
  set_tests_properties(${name}_corpus_dir PROPERTIES LABELS fuzz FIXTURES_SETUP ${name}_corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:${name}> -max_total_time=${BRISAVENT_FUZZ_SECONDS} -rss_limit_mb=2048
            -timeout=10 -max_len=${max_len} ${corpus} ${PROJECT_SOURCE_DIR}/tests/data/backend/${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120 FIXTURES_REQUIRED ${name}_corpus)
endfunction()

brisavent_server_fuzz(fuzz_server_filter FuzzServerFilter.cpp filters 8192)
brisavent_server_fuzz(fuzz_server_body FuzzServerBody.cpp bodies 65536)
