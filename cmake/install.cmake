# What `cmake --install` adds to the product home beyond the libraries and programs themselves: the
# public headers, a CMake package (find_package(Tarvix) gives Tarvix::<library>), a pkg-config file
# for each library that callers link, and the home's folders. Every path in them is relative to
# the home, so that the home still works after it has been moved.
set(TARVIX_HOME_FOLDERS
    bin lib server network/admin network/mesg network/resource network/log network/trace)
set(TARVIX_PACKAGE_DIRECTORY lib/cmake/Tarvix)

# Installs the public headers of the current folder, or of another target's folder, once.
function(_tarvix_install_headers folder)
  get_property(installed GLOBAL PROPERTY TARVIX_INSTALLED_HEADERS)
  if(IS_DIRECTORY ${folder}/include AND NOT folder IN_LIST installed)
    install(DIRECTORY ${folder}/include/ DESTINATION include)
    set_property(GLOBAL APPEND PROPERTY TARVIX_INSTALLED_HEADERS ${folder})
  endif()
endfunction()

# tarvix_install_library(<name> <folder of the home> <description> <public libraries>)
# Called by tarvix_library for each library of the product. A library of lib/ with public headers is
# one that callers link: it brings its headers, those of the components that its own headers
# include, and a pkg-config file.
function(tarvix_install_library name directory description public_libraries)
  install(TARGETS ${name} EXPORT Tarvix LIBRARY DESTINATION ${directory})
  if(NOT directory STREQUAL lib OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include)
    return()  # loaded at run time, not linked
  endif()

  _tarvix_install_headers(${CMAKE_CURRENT_SOURCE_DIR})
  set(requires)
  foreach(library IN LISTS public_libraries)
    set(type SHARED_LIBRARY)  # a library of ours that is defined further on
    if(TARGET ${library})
      get_target_property(type ${library} TYPE)
    endif()
    if(type STREQUAL STATIC_LIBRARY)
      get_target_property(folder ${library} SOURCE_DIR)
      _tarvix_install_headers(${folder})
    elseif(type STREQUAL SHARED_LIBRARY)
      list(APPEND requires ${library})
    endif()
  endforeach()

  list(JOIN requires " " requires)
  set(file ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc)
  file(CONFIGURE OUTPUT ${file} @ONLY CONTENT [[
prefix=${pcfiledir}/../..
libdir=${prefix}/lib
includedir=${prefix}/include

Name: @name@
Description: @description@
Version: @PROJECT_VERSION@
Requires: @requires@
Libs: -L${libdir} -l@name@
Cflags: -I${includedir}
]])
  install(FILES ${file} DESTINATION lib/pkgconfig)
endfunction()

# Called once, after every library is known: the package files and the home's empty folders.
function(tarvix_install_package)
  include(CMakePackageConfigHelpers)
  install(EXPORT Tarvix NAMESPACE Tarvix:: FILE TarvixTargets.cmake
          DESTINATION ${TARVIX_PACKAGE_DIRECTORY})
  set(package ${PROJECT_BINARY_DIR}/package)
  file(CONFIGURE OUTPUT ${package}/TarvixConfig.cmake @ONLY CONTENT [[
# The libraries of a Tarvix product home, as imported targets Tarvix::<library>.
include(${CMAKE_CURRENT_LIST_DIR}/TarvixTargets.cmake)
]])
  write_basic_package_version_file(${package}/TarvixConfigVersion.cmake
                                   COMPATIBILITY SameMinorVersion)
  install(FILES ${package}/TarvixConfig.cmake ${package}/TarvixConfigVersion.cmake
          DESTINATION ${TARVIX_PACKAGE_DIRECTORY})

  foreach(folder IN LISTS TARVIX_HOME_FOLDERS)
    file(MAKE_DIRECTORY ${TARVIX_HOME}/${folder})
    install(DIRECTORY DESTINATION ${folder})
  endforeach()
endfunction()
