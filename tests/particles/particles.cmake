glimmer_test(engine_particles_test
  SOURCES particles/emitter_file_test.cpp particles/particles_test.cpp
  LIBS engine_particles PkgConfig::ZLIB PkgConfig::LIBAV
)
# The loader is internal to the module; its tests reach it directly.
target_include_directories(engine_particles_test PRIVATE ${PROJECT_SOURCE_DIR}/engine/src/particles)
target_compile_definitions(engine_particles_test PRIVATE
  PARTICLE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/particles/data")
