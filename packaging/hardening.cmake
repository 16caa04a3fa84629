# Builds are hardened as distributions harden their packages: a
# position-independent executable always; in optimised builds, and so in the
# package, fortified sources, a stack protector and full RELRO with immediate
# binding. Debug builds, the sanitizers' among them, bring their own checks.
option(DEKAMIRA_HARDENING "Harden optimised builds as distributions do" ON)
if(NOT DEKAMIRA_HARDENING)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckPIESupported)

set(dekamira_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# A compiler or a distribution's flags that fortify already keep their own
# level: defining it again would be a warning, and so an error.
set(CMAKE_REQUIRED_FLAGS -O2)
check_cxx_source_compiles([[
#ifndef _FORTIFY_SOURCE
#error not fortified
#endif
int main() { return 0; }
]] DEKAMIRA_ALREADY_FORTIFIED)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT DEKAMIRA_ALREADY_FORTIFIED)
    add_compile_definitions($<${dekamira_optimised}:_FORTIFY_SOURCE=2>)
endif()

add_compile_options($<${dekamira_optimised}:-fstack-protector-strong>)
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "DEKAMIRA_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
        add_compile_options($<${dekamira_optimised}:${flag}>)
    endif()
endforeach()
add_link_options($<${dekamira_optimised}:LINKER:-z,relro,-z,now>)
