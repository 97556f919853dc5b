# CELLFORM_SANITIZE: a comma-separated list of sanitizers ("address,undefined", "thread") compiled
# and linked into every target of the build. Errors end the program (no recovery), so a test that
# meets one fails.
set(CELLFORM_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread")
if(CELLFORM_SANITIZE)
  add_compile_options(-fsanitize=${CELLFORM_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${CELLFORM_SANITIZE})
endif()
