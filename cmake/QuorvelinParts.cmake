# The parts of the build and what they need.
#
# A part is a folder of the source tree, built when the option it belongs to
# is ON. An option that is OFF skips its folders with a configure message,
# and the packages only those folders need are not looked for. A package
# missing for a part that is ON stops the configuration with the Debian
# package to install and the option that would skip the part.
#
# To add a part:
# - one quorvelin_add_part(<folder> [<option>]) line in the top-level
#   CMakeLists.txt, with the option it belongs to (none: always built);
# - in the folder's CMakeLists.txt, one quorvelin_require() line per package
#   it needs, for example for dosetable
#     quorvelin_require(QUORVELIN_PLOTS "libplplot-dev plplot-driver-cairo" plplot)
#   and for deckplot, which draws with Qt's Gui module alone
#     quorvelin_require(QUORVELIN_PLOTS qtbase5-dev Qt5 5.15 COMPONENTS Core Gui)
#   its programs installed with install(TARGETS <program>) (into bin/), and
#   its tests under if(BUILD_TESTING);
# - a program that answers --help joins the conventions with one line in the
#   top-level CMakeLists.txt (quorvelin_follows_conventions), and one that a
#   working directory should hold joins the list in scripts/CMakeLists.txt.

# quorvelin_require(<option> <debian packages> <find_package arguments...>)
# Finds a package for the part(s) of <option>; a macro, so that the variables
# the package sets stay visible to the caller.
macro(quorvelin_require option debian_packages package)
  find_package(${package} ${ARGN} QUIET)
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR
      "${package} was not found, and ${option} is ON. Install the Debian package(s) "
      "${debian_packages} (apt-get install ${debian_packages}), or configure with "
      "-D${option}=OFF to build without the parts that need it.")
  endif()
endmacro()

# quorvelin_require_file(<variable> <option> <debian package> <file> <directory>)
# Finds a file another package delivers (a font, say) for the part(s) of
# <option>, into the cache <variable>.
function(quorvelin_require_file variable option debian_package file directory)
  find_file(${variable} ${file} PATHS ${directory} NO_DEFAULT_PATH)
  if(NOT ${variable})
    message(FATAL_ERROR
      "${directory}/${file} was not found, and ${option} is ON. Install the Debian "
      "package ${debian_package} (apt-get install ${debian_package}), or configure with "
      "-D${option}=OFF to build without the parts that need it.")
  endif()
endfunction()

# quorvelin_add_part(<folder> [<option>])
# Adds <folder> once it has a CMakeLists.txt, unless <option> is OFF.
function(quorvelin_add_part folder)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
    return()
  endif()
  if(ARGC GREATER 1 AND NOT ${ARGV1})
    message(STATUS "Skipping ${folder}/: ${ARGV1} is OFF")
    return()
  endif()
  add_subdirectory(${folder})
endfunction()
