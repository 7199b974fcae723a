# Writes OUTPUT (a header with TOKIS_BUILD_ID and TOKIS_BUILD_DATE) from the git commit of
# SOURCE_DIR, touching it only when its text changes so that only a new commit rebuilds what uses it.
# A tree without git (or without a commit) gets 40 zeros.
set(id "0000000000000000000000000000000000000000")
set(date "1970-01-01 00:00")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse HEAD
    OUTPUT_VARIABLE head RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(rc EQUAL 0 AND head MATCHES "^[0-9a-f]+$")
    string(LENGTH "${head}" length)
    if(length EQUAL 40)
      set(id "${head}")
      execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC "${GIT}" -C "${SOURCE_DIR}" log -1
        "--format=%cd" "--date=format-local:%Y-%m-%d %H:%M"
        OUTPUT_VARIABLE when RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(rc EQUAL 0 AND when)
        set(date "${when}")
      endif()
    endif()
  endif()
endif()
set(text "#pragma once\n#define TOKIS_BUILD_ID \"${id}\"\n#define TOKIS_BUILD_DATE \"${date}\"\n")
set(current "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" current)
endif()
if(NOT current STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
