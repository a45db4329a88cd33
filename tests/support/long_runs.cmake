# The longest game runs with their seconds on two busy cores. CTest starts the costliest tests
# first; on a build without timings of its own yet (Testing/Temporary/CTestCostData.txt) these
# figures order them, so the longest runs never start last and stretch the end of the suite.
set(jz_long_runs
  Tour.TakesEveryCaptureAndSavesTheResourcesOfItsEnd 250
  Catalogue.ShortSoakRunsItsStepsWithoutSinking 92
  Modes.StressRunsWithoutSinking 80
  Catalogue.CoastBiomeSoakSwims 53
  PlayerModes.ShortSinkTestLogsEveryPhaseAndPasses 44
  BodyPicker.ATapSwitchesTheBodyAndTheChoiceComesBack 37
  Lobby.PressingStartEntersTheGameAtTheStoredMapsStart 33
  Checks/Modes.RunToTheirEndLine/chopshot 27
  Modes.PerfWritesItsFile 25
  Catalogue.ChopFellsTheNearestTreeByDirectChops 25)
while(jz_long_runs)
  list(POP_FRONT jz_long_runs name seconds)
  set_tests_properties(${name} PROPERTIES COST ${seconds})
endwhile()
