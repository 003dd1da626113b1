# Particles: particle systems and the particle-effect package's animated effect behaviours.
# Included from CMakeLists.txt.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AnimatedEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleSystem.cpp
)
