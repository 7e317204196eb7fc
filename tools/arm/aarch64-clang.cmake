# CMake toolchain for the aarch64 cross build (tools/arm/build.sh): Debian's clang and lld for
# aarch64-linux-gnu, LLVM's libc++ (the phone's standard library family) from the folder
# tools/arm/setup.sh unpacks, and the arm64 libraries of Debian's multiarch folders.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})

if(NOT SWITCHBACK_ARM_LIBCXX)
  set(SWITCHBACK_ARM_LIBCXX "$ENV{HOME}/.cache/switchback-arm/libcxx")
endif()
set(SWITCHBACK_ARM_LIBCXX "${SWITCHBACK_ARM_LIBCXX}" CACHE PATH "the unpacked arm64 libc++ (tools/arm/setup.sh)")
set(llvm ${SWITCHBACK_ARM_LIBCXX}/usr/lib/llvm-14)
# libc++'s headers and libraries come from that folder only (-nostdinc++, its -L first), never
# from the amd64 libc++ beside the compiler.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${llvm}/include/c++/v1")
set(link "-fuse-ld=lld -stdlib=libc++ -Wno-unused-command-line-argument -L${llvm}/lib -Wl,-rpath,${llvm}/lib")
set(SWITCHBACK_LIBCXX_IN_TOOLCHAIN ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link}")

# Libraries and packages of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static CACHE STRING "")
