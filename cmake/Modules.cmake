# Common flags for every target of ours.
add_library(ph_flags INTERFACE)
target_compile_options(ph_flags INTERFACE -Wall -Wextra -Wno-unused-parameter
  $<$<BOOL:${PLAYHOUSE_WERROR}>:-Werror>)
if(PLAYHOUSE_SANITIZE)
  target_compile_options(ph_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(ph_flags INTERFACE -fsanitize=address,undefined)
endif()
# Every test binary carries the whole game with its debug info: compressed (objects and binaries), a
# build takes a third of the disk (the debugger and the sanitizers' symbolizer read it as it is).
target_compile_options(ph_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gz>)
target_link_options(ph_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-Wl,--compress-debug-sections=zlib>)
# CI builds everything once and only needs file:line in the sanitizers' traces: line tables build
# about a fifth faster. Leave it off for a debugger session.
option(PLAYHOUSE_LINE_TABLES "Debug info of line tables only" OFF)
target_compile_options(ph_flags INTERFACE $<$<BOOL:${PLAYHOUSE_LINE_TABLES}>:-g1>)
target_include_directories(ph_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(ph_flags INTERFACE PLAYHOUSE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# Our libraries register content types at static initialisation, so every use links them whole.
# Each use of one of our static libraries must carry the same feature, hence one wrapper for all.
function(ph_wrap_deps out)
  set(result)
  foreach(d ${ARGN})
    if(d MATCHES "^(platform_|game_|app_lib$)")
      list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${d}>")
    else()
      list(APPEND result ${d})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# ph_module(<name> [DEPS targets...]): static library platform_<name> from src/platform/<name>/*.cpp
function(ph_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)  # a module not written yet: an empty library keeps every use alike
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp)
    file(WRITE ${srcs} "// empty module\n")
  endif()
  add_library(platform_${name} STATIC ${srcs})
  ph_wrap_deps(deps ${M_DEPS})
  target_link_libraries(platform_${name} PUBLIC ph_flags ${deps})
endfunction()

# ph_game_module(<name> [DEPS ...]): static library game_<name> from src/<name>/*.cpp
function(ph_game_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(game_${name} STATIC ${srcs})
  ph_wrap_deps(deps ${M_DEPS})
  target_link_libraries(game_${name} PUBLIC ph_flags ${deps})
endfunction()

# ph_test(<name> DIR <dir> DEPS ...): one test binary from tests/<dir>/*.cpp, each case its own ctest test
function(ph_test name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  ph_wrap_deps(deps ${T_DEPS})
  target_link_libraries(test_${name} PRIVATE ph_test_main ph_flags ${deps} GTest::gtest GTest::gmock)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1")
endfunction()
