# vorelo_check_update_testing(<feed url> <build type>)
# A build with VORELO_UPDATE_TESTING trusts the test signing key, whose private half is in the
# repository: configuring stops when such a build could reach users, that is with a release build
# type or with an update feed other than a loopback test feed.
function(vorelo_check_update_testing feed build_type)
  string(TOUPPER "${build_type}" type)
  if(type MATCHES "^(RELEASE|RELWITHDEBINFO|MINSIZEREL)$")
    message(FATAL_ERROR "VORELO_UPDATE_TESTING is for test builds; a ${build_type} build must not have it")
  endif()
  if(feed AND NOT feed MATCHES "^https://(127\\.0\\.0\\.1|\\[::1\\])(:[0-9]+)?/")
    message(FATAL_ERROR "VORELO_UPDATE_TESTING trusts the test key: it cannot be built with the update feed "
                        "${feed}; leave VORELO_UPDATE_FEED_URL empty or give a loopback test feed")
  endif()
endfunction()
