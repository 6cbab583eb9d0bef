// Brings the window back when the browser returns the WebGL context that it
// took away (from a page in the background, or from every page when its
// graphics process fails). The browser returns only a context whose loss was
// cancelled. The context comes back as the same object, but at WebGL's
// defaults and with every buffer and program that it held gone: so the GL
// emulation's shader programs and the cache that holds them, its temporary
// vertex and index buffers, and its record of the attributes it enabled are
// made again. Its matrices are the program's state, not the GPU's, and are
// kept: the projection that main loads once among them. The window is then
// repainted, as after an exposure. The shell calls Module['restoreContext']
// on the restore, and takes false for a context that cannot be drawn on.
(function () {
  var canvas = Module['canvas'];
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
  });
  Module['restoreContext'] = function () {
    // These are the emulation's own, which Emscripten does not promise to
    // keep: where one has gone, nothing is changed and the page says that it
    // cannot draw, rather than throwing or showing an empty window. Each is
    // present while the emulation runs (null until first used).
    try {
      var internals = {
        'GLImmediate.rendererCache': GLImmediate.rendererCache,
        'GLImmediate.MapTreeLib.create': GLImmediate.MapTreeLib ? GLImmediate.MapTreeLib.create : undefined,
        'GLImmediate.currentRenderer': GLImmediate.currentRenderer,
        'GLImmediate.fixedFunctionProgram': GLImmediate.fixedFunctionProgram,
        'GLImmediate.lastArrayBuffer': GLImmediate.lastArrayBuffer,
        'GL.enabledClientAttribIndices': GL.enabledClientAttribIndices,
        'GL.generateTempBuffers': GL.generateTempBuffers,
        'GL.currentContext': GL.currentContext
      };
      var missing = Object.keys(internals).filter(function (name) {
        return internals[name] === undefined;
      });
      if (missing.length) {
        console.error('The GL emulation has no ' + missing.join(', ') +
                      ': the lost WebGL context cannot be restored');
        return false;
      }
      GLImmediate.rendererCache = GLImmediate.MapTreeLib.create();
      GLImmediate.currentRenderer = null;
      GLImmediate.fixedFunctionProgram = 0;
      GLImmediate.lastArrayBuffer = null;
      GL.enabledClientAttribIndices = [];
      GL.generateTempBuffers(true, GL.currentContext);
      _glutPostRedisplay();
      return true;
    } catch (error) {
      console.error('The lost WebGL context cannot be restored: ' + error);
      return false;
    }
  };
})();
