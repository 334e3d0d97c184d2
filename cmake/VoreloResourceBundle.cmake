# Resource bundles of the modules that carry their own files and texts (the catalogue, the update bar).
#
# vorelo_resource_bundle(<target> NAME <Module_Module>
#                        [FILES <file>...] [CONFIGURE <file.in>...] [TRANSLATIONS <lang>.lproj/Localizable.ts...])
# Assembles <NAME>.bundle in the build tree's data folder and installs it into the installed one
# (share/vorelo), where ModuleLocalization looks: FILES are copied, CONFIGURE files are filled with
# the build's settings (@VAR@) and lose their ".in", and each translation becomes
# <lang>.lproj/Localizable.qm. <target> depends on the bundle, so whatever links it finds it built.
set(VORELO_DATA_SUBDIR vorelo)
set(VORELO_BUILD_DATA_DIR ${PROJECT_BINARY_DIR}/share/${VORELO_DATA_SUBDIR})
# Where the installed data folder lies as seen from the installed programs.
file(RELATIVE_PATH VORELO_DATA_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/${VORELO_DATA_SUBDIR}")

function(vorelo_resource_bundle target)
  cmake_parse_arguments(B "" "NAME" "FILES;CONFIGURE;TRANSLATIONS" ${ARGN})
  set(out ${VORELO_BUILD_DATA_DIR}/${B_NAME}.bundle)
  set(outputs)
  foreach(f ${B_FILES})
    get_filename_component(name ${f} NAME)
    add_custom_command(OUTPUT ${out}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${out}/${name}
      DEPENDS ${f} VERBATIM)
    list(APPEND outputs ${out}/${name})
  endforeach()
  foreach(f ${B_CONFIGURE})
    get_filename_component(name ${f} NAME)
    string(REGEX REPLACE "\\.in$" "" name ${name})
    configure_file(${f} ${out}/${name} @ONLY)
  endforeach()
  foreach(ts ${B_TRANSLATIONS})
    get_filename_component(dir ${ts} DIRECTORY)
    get_filename_component(lproj ${dir} NAME)
    get_filename_component(table ${ts} NAME_WE)
    set(qm ${out}/${lproj}/${table}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/${lproj}
      COMMAND Qt6::lrelease -silent ${ts} -qm ${qm}
      DEPENDS ${ts} VERBATIM)
    list(APPEND outputs ${qm})
  endforeach()
  add_custom_target(${target}_${B_NAME} ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_${B_NAME})
  install(DIRECTORY ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/${VORELO_DATA_SUBDIR})
endfunction()
