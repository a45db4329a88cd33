# The longest game runs with their seconds on two busy cores. CTest starts the costliest tests
# first; on a build without timings of its own yet (Testing/Temporary/CTestCostData.txt) these
# figures order them, so the longest runs never start last and stretch the end of the suite.
set(jz_long_runs
  Modes.StressRunsWithoutSinking 372
  Tour.TakesEveryCaptureAndSavesTheResourcesOfItsEnd 364
  PlayerModes.ShortSinkTestLogsEveryPhaseAndPasses 150
  Catalogue.ShortSoakRunsItsStepsWithoutSinking 96
  Modes.PerfWritesItsFile 89
  Checks/Modes.RunToTheirEndLine/collide 69
  TerrainAndSky/Studies.ReachTheirEndLineWithFiguresAndCaptures/snowshot 61
  Catalogue.CoastBiomeSoakSwims 59
  Catalogue.SwimShotSwimsAndLogsItsEnd 40
  Catalogue.ChopFellsTheNearestTreeByDirectChops 35
  Startup.NohudHidesTheHudInAnOrdinaryGame 34
  BodyPicker.ATapSwitchesTheBodyAndTheChoiceComesBack 33
  Progress.GatherSellBuyThenQuitComesBackTheSame 30)
while(jz_long_runs)
  list(POP_FRONT jz_long_runs name seconds)
  set_tests_properties(${name} PROPERTIES COST ${seconds})
endwhile()
