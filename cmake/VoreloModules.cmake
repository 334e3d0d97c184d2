# Modules: the parts of `vorelo` that link what an idle program never needs (libical, Qt Charts),
# built as shared libraries of their own and loaded on first use (platform/modules/ModuleLoader.hpp).
# The network, TLS and archive work is the fetch helper's, a program of its own (fetch/).
#
# vorelo_add_module(<target> NAME <name> SOURCES <entry>.cpp... LIBS <library>...)
#   Builds <name>.so into the build's module folder and installs it into lib/vorelo/modules, where
#   the installed program looks for it beside its own bin/ folder. Only the entry is exported: the
#   static libraries inside stay the module's own.

set(VORELO_MODULE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/vorelo/modules)
set(VORELO_BUILD_MODULE_DIR ${PROJECT_BINARY_DIR}/modules)
# Where the installed modules lie as seen from the installed programs.
file(RELATIVE_PATH VORELO_MODULES_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_LIBDIR}/vorelo/modules")

# A module is taken only by a program of its own build: the version, the toolchain, Qt and the
# interfaces the two share make the build's identity, so a change to any of them makes another one.
set(module_interfaces
  platform/modules/ModuleLoader.hpp
  app/interface/history/BarCanvas.hpp
  platform/calendar/ical/CalendarModule.hpp
  platform/calendar/EventStore.hpp
  kit/Date.hpp)
set(identity "${PROJECT_VERSION};${CMAKE_CXX_COMPILER_ID};${CMAKE_CXX_COMPILER_VERSION};${Qt6_VERSION};${CMAKE_BUILD_TYPE};${VORELO_SANITIZE};${VORELO_FUZZ}")
foreach(file ${module_interfaces})
  file(SHA256 ${PROJECT_SOURCE_DIR}/${file} digest)
  string(APPEND identity ";${digest}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${file})
endforeach()
string(SHA256 digest "${identity}")
string(SUBSTRING "${digest}" 0 16 digest)
set(VORELO_MODULE_BUILD_ID "${PROJECT_VERSION}+${digest}")

function(vorelo_add_module target)
  cmake_parse_arguments(M "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE Qt6::Core ${M_LIBS})
  target_compile_definitions(${target} PRIVATE VORELO_MODULE_BUILD_ID="${VORELO_MODULE_BUILD_ID}")
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL)
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${M_NAME} LIBRARY_OUTPUT_DIRECTORY ${VORELO_BUILD_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  install(TARGETS ${target} LIBRARY DESTINATION ${VORELO_MODULE_DESTINATION})
  set_property(GLOBAL APPEND PROPERTY VORELO_MODULES ${target})
endfunction()

# Programs and tests that load the build's modules build them first.
function(vorelo_needs_modules target)
  get_property(modules GLOBAL PROPERTY VORELO_MODULES)
  if(modules)
    add_dependencies(${target} ${modules})
  endif()
endfunction()
