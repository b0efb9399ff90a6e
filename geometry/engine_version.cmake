# Writes OUTPUT, a header defining QUORVELIN_ENGINE_VERSION: the project's
# VERSION and a hash of the engine's sources under SOURCE_DIR, so that the
# files one build of the engine keeps are foreign to any other build. The
# header is rewritten only when its text changes.
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/* ${SOURCE_DIR}/include/*)
list(SORT sources)
set(hashes "")
foreach(source ${sources})
  file(SHA256 ${source} hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 hash "${hashes}")
string(SUBSTRING ${hash} 0 16 short)
set(text "// Made by geometry/engine_version.cmake from the engine's sources.\n")
string(APPEND text "#define QUORVELIN_ENGINE_VERSION \"${VERSION}-${short}\"\n")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
