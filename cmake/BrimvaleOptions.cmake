# Compile options shared by every target of the project.
add_library(BrimvaleOptions INTERFACE)
target_compile_features(BrimvaleOptions INTERFACE cxx_std_23)
target_compile_options(BrimvaleOptions INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
