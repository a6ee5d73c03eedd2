# Install rules shared by the programs. Each one is installed as an
# application folder, <libdir>/<program>/, with the executable and its
# resources side by side as on the phone, and a script <bindir>/<program>
# that runs it.

include(GNUInstallDirs)

# install_program_script(<program>): the script <bindir>/<program>, which
# runs <libdir>/<program>/<program> by its full path. A symbolic link would
# not do: the program looks for its resources beside argv[0], which would
# then be the link's folder.
#
# The path is written at install time, from the prefix that install uses
# (cmake --install --prefix, or CPack's /usr), which need not be the one
# the tree was configured with.
function(install_program_script program)
    set(template ${PROJECT_SOURCE_DIR}/packaging/program-script.in)
    install(CODE "
        set(name ${program})
        set(libdir \"${CMAKE_INSTALL_LIBDIR}\")
        set(bindir \"${CMAKE_INSTALL_BINDIR}\")
        foreach(dir libdir bindir)
            if(NOT IS_ABSOLUTE \"\${\${dir}}\")
                set(\${dir} \"\${CMAKE_INSTALL_PREFIX}/\${\${dir}}\")
            endif()
        endforeach()
        set(program \"\${libdir}/${program}/${program}\")
        # One copy per destination, so that installs to different places
        # running at the same time do not write each other's script.
        string(MD5 place \"\$ENV{DESTDIR}|\${program}\")
        set(script \"${CMAKE_CURRENT_BINARY_DIR}/program-scripts/\${place}/${program}\")
        configure_file(\"${template}\" \"\${script}\" @ONLY)
        file(INSTALL DESTINATION \"\${bindir}\" TYPE PROGRAM FILES \"\${script}\")
    ")
endfunction()
