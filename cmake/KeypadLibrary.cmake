# keypad_add_library(<name> [DEPS <targets>...] [EXCLUDE <files>...]
#                    [NOT_UNITY <files>...])
#
# One static library per source folder: every .cpp/.h/.qrc/.ui in the calling
# folder (not its subfolders) belongs to it, so adding a class never means editing
# the list by hand.
#
# With KESTREL_UNITY_BUILD the library's sources are compiled in batches
# (KESTREL_UNITY_BATCH files, one translation unit each): names at file scope
# of a .cpp (anonymous namespace, static) must then differ from those of the
# other .cpp files of the folder. NOT_UNITY files are compiled on their own.
function(keypad_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;NOT_UNITY" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc
        ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(${name} STATIC ${sources})
    # AUTOMOC does not notice a header that joins the glob after its first
    # run (its depfile only lists files it already knew), so a changed
    # source list forces it to scan again.
    set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    set(previous "")
    if(EXISTS ${listing_file})
        file(READ ${listing_file} previous)
    endif()
    if(NOT previous STREQUAL "${sources}")
        file(WRITE ${listing_file} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
    keypad_unity_build(${name} ${KESTREL_UNITY_BATCH} ${ARG_NOT_UNITY})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# keypad_unity_build(<target> <batch size> [<file of the calling folder>...])
#
# With KESTREL_UNITY_BUILD, the target's sources compile in batches of the
# given size; the files named are compiled on their own.
function(keypad_unity_build target batch)
    if(NOT KESTREL_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    foreach(file IN LISTS ARGN)
        set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()
