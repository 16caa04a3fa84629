cmake_minimum_required(VERSION 3.25)
# Fails when a folder includes a header of a folder above it. Each folder may
# include only itself and the folders listed after it:
#   app     -> window, game, records, sound
#   window  -> game, records, sound
#   game, records, sound -> themselves alone
# Run as: cmake -DSOURCE_DIR=<source> -P layers.cmake
set(allowed_app app window game records sound)
set(allowed_window window game records sound)
set(allowed_game game)
set(allowed_records records)
set(allowed_sound sound)

set(faults)
foreach(folder app window game records sound)
    file(GLOB files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^#include \"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
            if(NOT target IN_LIST allowed_${folder})
                file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
                list(APPEND faults "${name}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "includes against the folders' order:\n  ${text}")
endif()
