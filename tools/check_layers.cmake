# The layer check: every #include of the source tree must point down, never up or sideways.
#
#   cmake -DROOT=<source tree> -P tools/check_layers.cmake
#   cmake -DROOT=<source tree> "-DPLANT=<path>|<line>" -P tools/check_layers.cmake
#
# PLANT adds one line to the file at <path> (relative to ROOT) before the check, without writing
# it anywhere: the check must then fail (that is how the test suite shows the check works).
#
# Rules:
#   - folders from the bottom up: base, resources, platform, shell, canvas, formula, document,
#     analysis, then plot2d and plot3d side by side, then app; a file includes only its own folder
#     and folders below it (plot2d and plot3d never include each other);
#   - base includes only base; a file under X/core/ includes only base and the core/ of X or of a
#     folder below X: pure computation never sees a window;
#   - only platform includes Qt (<Q...>), and only platform and its tests include platform's
#     private headers; tests may include Qt to look into widgets, but not under tests/X/core/;
#   - tests of X include only X, folders below X and test helpers; benchmarks are free;
#   - an include never climbs with ".." (quoted or in angle brackets, with / or \ between the
#     names): it names its folder from the top of the tree, so the rules above see where it
#     points.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()

set(ranks base 0 resources 1 platform 2 shell 3 canvas 4 formula 5 document 6 analysis 7 plot2d 8 plot3d 8 app 9)
function(rank_of folder out)
  list(FIND ranks ${folder} i)
  if(i EQUAL -1)
    set(${out} -1 PARENT_SCOPE)
  else()
    math(EXPR j "${i} + 1")
    list(GET ranks ${j} r)
    set(${out} ${r} PARENT_SCOPE)
  endif()
endfunction()
set(private_platform platform/qt_text.h platform/window_private.h platform/gdi/gdi_qt.h)

set(errors "")
# Checks one include of one file. `file` is relative to ROOT.
function(check_include file line)
  if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
    return()
  endif()
  set(quote ${CMAKE_MATCH_1})
  set(target ${CMAKE_MATCH_2})
  if(target MATCHES "(^|[/\\])\\.\\.([/\\]|$)")
    set(errors "${errors}${file}: climbs with \"${target}\"\n" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "^[^/]+" top ${file})
  set(in_tests FALSE)
  set(under_core FALSE)
  if(top STREQUAL "tests")
    set(in_tests TRUE)
    string(REGEX MATCH "^tests/([^/]+)" m ${file})
    set(folder ${CMAKE_MATCH_1})
    if(file MATCHES "^tests/[^/]+/core/" OR folder STREQUAL "base")
      set(under_core TRUE)
    endif()
  else()
    set(folder ${top})
    if(file MATCHES "^[^/]+/core/" OR folder STREQUAL "base")
      set(under_core TRUE)
    endif()
  endif()
  if(folder STREQUAL "support")
    set(folder app)  # test helpers serve every folder
  endif()

  if(quote STREQUAL "<")
    if(target MATCHES "^Q" AND NOT folder STREQUAL "platform")
      if(NOT in_tests OR under_core)
        set(errors "${errors}${file}: includes Qt <${target}>\n" PARENT_SCOPE)
      endif()
    elseif(target MATCHES "^Q" AND under_core)
      set(errors "${errors}${file}: pure code includes Qt <${target}>\n" PARENT_SCOPE)
    endif()
    return()
  endif()

  string(REGEX MATCH "^[^/]+" to ${target})
  if(to STREQUAL "tests")
    if(NOT in_tests)
      set(errors "${errors}${file}: includes test code \"${target}\"\n" PARENT_SCOPE)
    endif()
    return()
  endif()
  rank_of(${to} to_rank)
  if(to_rank EQUAL -1)
    return()  # a header beside the file, or a generated one
  endif()
  rank_of(${folder} from_rank)
  if(from_rank EQUAL -1)
    return()
  endif()
  if(target IN_LIST private_platform AND NOT folder STREQUAL "platform")
    set(errors "${errors}${file}: includes the window system's private \"${target}\"\n" PARENT_SCOPE)
    return()
  endif()
  if(to_rank GREATER from_rank OR (to_rank EQUAL from_rank AND NOT to STREQUAL folder))
    set(errors "${errors}${file}: ${folder} includes \"${target}\" of ${to}, which stands above it or beside it\n" PARENT_SCOPE)
    return()
  endif()
  if(under_core AND NOT to STREQUAL "base" AND NOT target MATCHES "^[^/]+/core/")
    set(errors "${errors}${file}: pure code includes the window side \"${target}\"\n" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT} LIST_DIRECTORIES FALSE
  ${ROOT}/*.h ${ROOT}/*.cpp)
set(planted_file "")
if(PLANT)
  string(REPLACE "|" ";" plant "${PLANT}")
  list(GET plant 0 planted_file)
  list(GET plant 1 planted_line)
  check_include(${planted_file} "${planted_line}")
endif()
foreach(f IN LISTS files)
  if(f MATCHES "^(build|bench|\\.)" OR f MATCHES "/fuzz/corpus/")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l IN LISTS lines)
    check_include(${f} "${l}")
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "Includes against the layers:\n${errors}")
endif()
list(LENGTH files n)
message(STATUS "layers: ${n} files checked")
