# tandem_warnings(target): warning flags for our own targets only, PRIVATE, so
# Qt's headers and generated code, and whatever links a target, keep their own.
function(tandem_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TANDEM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
