# The system libraries that libzv links: found by libzv's own build and again by the
# package configuration of an installed libzv (find_package(libzv)).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(GLUT REQUIRED)
find_package(ZLIB REQUIRED)
if(NOT TARGET PkgConfig::ZVX11)
  pkg_check_modules(ZVX11 REQUIRED IMPORTED_TARGET GLOBAL
                    x11 xi xtst xrandr xinerama xft fontconfig glew glu xkbcommon)
endif()
