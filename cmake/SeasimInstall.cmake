# What `cmake --install` puts in place for a host engine's build:
#   lib/libseasim_ai.so          the module (the plug-in a host loads)
#   lib/libseasim_platform.so    the stand-in host it runs on (a real engine brings its own)
#   include/seasim_ai/           the public headers, below
#   lib/cmake/seasim_ai/         the package: find_package(seasim_ai), target seasim_ai::seasim_ai
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(seasim_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/seasim_ai)

# The module's public headers: the command channel and its entry points, and the types a host
# reaches through the channel's references (mains, agents, their events and areas). Everything
# else in src/ is the module's own business and may change without notice.
set(seasim_public_headers
    main/Aco_AIMainCC.h
    main/ModuleExports.h
    main/MultiModeChannel.h
    aimain/AIMainBase.h
    aimain/AIAgentBase.h
    aimain/EventThrower.h
    aimain/EventListener.h
    aimain/PriorityArea.h
    aimain/RADMain.h
    aimain/RADAgent.h
    aimain/DeployArea.h
    aimain/DeployPoint.h)
foreach(header ${seasim_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${CMAKE_SOURCE_DIR}/src/${header} DESTINATION ${seasim_include_dir}/${folder})
endforeach()
# The stand-in host's headers, all of them: they stand for the engine's own interfaces.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/ DESTINATION ${seasim_include_dir}
        FILES_MATCHING PATTERN "*.h")

set_target_properties(seasim_ai seasim_platform PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS seasim_ai seasim_platform EXPORT seasim_ai_targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(seasim_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/seasim_ai)
install(EXPORT seasim_ai_targets NAMESPACE seasim_ai:: FILE seasim_aiTargets.cmake
        DESTINATION ${seasim_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/seasim_aiConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/seasim_aiConfig.cmake
                              INSTALL_DESTINATION ${seasim_package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/seasim_aiConfigVersion.cmake VERSION 1.0.0
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/seasim_aiConfig.cmake ${CMAKE_BINARY_DIR}/seasim_aiConfigVersion.cmake
        DESTINATION ${seasim_package_dir})
