add_compile_options(-Wall -Wextra -Wpedantic -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor> -Wno-missing-field-initializers)
if(VORELO_WERROR)
  add_compile_options(-Werror)
endif()
if(VORELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Whole simulated days of ticks stay quick with light optimisation.
    add_compile_options(-O1)
  endif()
endif()
if(VORELO_FUZZ)
  # Every library is instrumented for coverage; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(CMAKE_BUILD_TYPE MATCHES "^(Debug|RelWithDebInfo)$")
  # Debug information is most of a sanitizer build's size; compressed, a clean build needs about
  # half the disk, and debuggers and sanitizer reports read it as before.
  add_compile_options(-gz)
  add_link_options(-gz)
endif()
