# One static copy of the JUCE modules, compiled once and linked into every target (plug-in, standalone,
# tests, tools). Targets get JUCE's include paths and module settings through tovra::juce.
#
# Debian's JUCE is built against the system codec libraries instead of the bundled ones, so they are
# linked here explicitly.

pkg_check_modules(TOVRA_CODECS REQUIRED IMPORTED_TARGET vorbisenc vorbisfile vorbis ogg flac)
pkg_check_modules(TOVRA_GUI_LIBS REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa)
pkg_check_modules(TOVRA_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
pkg_check_modules(TOVRA_JACK REQUIRED jack)   # headers only: JUCE loads libjack at run time

add_library(tovra_juce STATIC)
add_library(tovra::juce ALIAS tovra_juce)

target_link_libraries(tovra_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::TOVRA_CODECS
        PkgConfig::TOVRA_GUI_LIBS
        PkgConfig::TOVRA_IMAGE_LIBS
        ${CMAKE_DL_LIBS}
        pthread)

set(TOVRA_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_FLAC=1
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

target_compile_definitions(tovra_juce PUBLIC ${TOVRA_JUCE_DEFINITIONS})
# JUCE names its JACK client after a macro of its audio-device module (its default is "JUCEJack"). With
# the program's name, patchbays and session managers show the program as what it is. Set on that one
# source, so nothing else is compiled differently.
get_target_property(tovra_audio_device_sources juce::juce_audio_devices INTERFACE_SOURCES)
set_source_files_properties(${tovra_audio_device_sources} TARGET_DIRECTORY tovra_juce
    PROPERTIES COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=\"Tovra Kelm\"")
target_include_directories(tovra_juce SYSTEM PRIVATE ${TOVRA_JACK_INCLUDE_DIRS})
# VST 2 headers for JUCE's VST 2 host and plug-in wrapper: a shim over Debian's fst-dev (see the shim).
target_include_directories(tovra_juce SYSTEM PRIVATE ${PROJECT_SOURCE_DIR}/plugin/vst2/shim)

# Consumers see the module headers and the JUCE_MODULE_AVAILABLE_* flags, but compile no module sources.
target_include_directories(tovra_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:tovra_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(tovra_juce INTERFACE
    $<TARGET_PROPERTY:tovra_juce,COMPILE_DEFINITIONS>)

# Debian's JUCE reads and writes PNG and JPEG images with the system libpng and libjpeg (and zlib):
# anything that uses JUCE's image formats needs them on its link line.
pkg_check_modules(TOVRA_IMAGE_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
target_link_libraries(tovra_juce PUBLIC PkgConfig::TOVRA_IMAGE_LIBS)
