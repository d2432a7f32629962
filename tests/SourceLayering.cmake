# Checks the direction of includes between the folders of src/ (cmake -DSRC=<src> -P ...).
# Every folder has a rank; a file may include headers of its own folder and of folders of a lower
# rank only. Folders of equal rank (the programs on top of the core, the screens) do not include
# each other. Includes are bare names, so each header name is looked up in the whole tree.

set(RANKS
  platform 0  base 1  units 2  settings 3  repository 4  model 5  simulation 6  views 7
  reporting 8  communication 9  export 9
  screens 10  cli 10  backend 10  helper 10
  app 11)

list(LENGTH RANKS n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET RANKS ${i} folder)
  list(GET RANKS ${j} rank)
  set(RANK_${folder} ${rank})
endforeach()

file(GLOB_RECURSE headers RELATIVE "${SRC}" "${SRC}/*.h")
foreach(h IN LISTS headers)
  get_filename_component(name "${h}" NAME)
  string(REGEX MATCH "^[^/]+" folder "${h}")
  if(DEFINED OWNER_${name})
    message(SEND_ERROR "Header name ${name} is in ${OWNER_${name}} and ${folder}: bare includes are ambiguous")
  endif()
  set(OWNER_${name} ${folder})
endforeach()

set(faults 0)
file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(f IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${f}")
  if(NOT DEFINED RANK_${folder})
    if(NOT f MATCHES "/")
      continue()   # files at the top of src/
    endif()
    message(SEND_ERROR "${f}: folder ${folder} has no place in the layering; add it to tests/SourceLayering.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS "${SRC}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    if(inc MATCHES "/")
      message(SEND_ERROR "${f}: include \"${inc}\" names a path; includes are bare file names")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    if(NOT DEFINED OWNER_${inc})
      continue()   # generated or third-party
    endif()
    set(target ${OWNER_${inc}})
    if(target STREQUAL folder)
      continue()
    endif()
    if(NOT RANK_${target} LESS RANK_${folder})
      message(SEND_ERROR "${f} (${folder}) includes ${inc} (${target}): ${target} is not below ${folder}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layering of src/")
endif()
message(STATUS "Includes follow the layering of src/")
