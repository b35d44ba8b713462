# Every target's moc runs through cmake/moc-own-includes.in: moc sees only
# the include directories inside the source and build trees (the generated
# code is the same; a test file's moc takes 0.03 s instead of 0.6 s).
# Call once, after every target has been defined.
function(keypad_moc_own_includes)
    get_target_property(KEYPAD_MOC Qt5::moc IMPORTED_LOCATION)
    set(KEYPAD_MOC_SOURCE_DIR ${CMAKE_SOURCE_DIR})
    set(KEYPAD_MOC_BINARY_DIR ${CMAKE_BINARY_DIR})
    set(wrapper ${CMAKE_BINARY_DIR}/moc-own-includes)
    # The copy keeps the template's permissions: executable.
    configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-own-includes.in ${wrapper} @ONLY)
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
            endif()
        endforeach()
    endwhile()
endfunction()
