// Brings the window back when the browser returns the WebGL context that it
// took away (from a page in the background, or from every page when its
// graphics process fails). The browser returns only a context whose loss was
// cancelled. The context comes back as the same object, but at WebGL's
// defaults and with every buffer and program that it held gone: so the GL
// emulation's shader programs and the cache that holds them, its temporary
// vertex and index buffers, and its record of the attributes it enabled are
// made again. Its matrices are the program's state, not the GPU's, and are
// kept: the projection that main loads once among them. The window is then
// repainted, as after an exposure.
(function () {
  var canvas = Module['canvas'];
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
  });
  canvas.addEventListener('webglcontextrestored', function () {
    GLImmediate.rendererCache = GLImmediate.MapTreeLib.create();
    GLImmediate.currentRenderer = null;
    GLImmediate.fixedFunctionProgram = 0;
    GLImmediate.lastArrayBuffer = null;
    GL.enabledClientAttribIndices = [];
    GL.generateTempBuffers(true, GL.currentContext);
    _glutPostRedisplay();
  });
})();
