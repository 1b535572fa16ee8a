# cmake -DTARBALL=... -DSHA512=... -DOUT=... -P unpack-zipdata.cmake
# Unpacks the postal-code data package only after its bytes match the integrity.
file(SHA512 "${TARBALL}" actual)
if(NOT actual STREQUAL SHA512)
  message(FATAL_ERROR "${TARBALL} does not match its integrity; refused. "
                      "Remove it and run scripts/setup to fetch it anew.")
endif()
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
file(ARCHIVE_EXTRACT INPUT "${TARBALL}" DESTINATION "${OUT}" PATTERNS package/master/*.json package/LICENSE)
